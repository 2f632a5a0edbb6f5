# Shark Hunt: `make play` runs the game, `make test` passes the tests. Both install the
# missing Debian packages first.
SAN ?= 0
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON
else
BUILD ?= build
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
endif
# Parallel jobs: the cores but one, at most 8, so that a build leaves the machine usable.
JOBS ?= $(shell n=$$(nproc); j=$$((n - 1)); [ $$j -gt 8 ] && j=8; [ $$j -lt 1 ] && j=1; echo $$j)
ARGS ?=

# The long runs: a monkey over every scene under the sanitizer build, kill -9s at random
# moments of scripted play, and libFuzzer on each fuzz target (seconds per target).
SOAK_FRAMES ?= 20000
KILLS ?= 20
FUZZ_SECONDS ?= 30
SEED ?= $(shell date +%s)
# make levels: every world x level played by the bot on SEEDS (default: 5 fresh seeds).
SEEDS ?=
LEVEL_JOBS ?= 4

.PHONY: deps configure build play test bench shots clean format soak killtest fuzz package package-check arm64 test-arm64 test-arm64-short levels web web-test web-serve

# --- set-up and builds -------------------------------------------------------------------
# tools/install-deps.sh installs one set of Debian packages per need (--help lists them):
# `make play` only what the game's build and run need, `make test` the test tools too,
# `make fuzz` clang. `make play` on a fresh tree configures without the tests and builds only
# the game; a tree configured for the tests stays so.
DEPS = bash tools/install-deps.sh --log $(CURDIR)/$(BUILD)/install-deps.log
PLAY_TESTING = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

deps:
	@$(DEPS) test

# The developers' tree (build, test, bench) treats warnings as errors; `make play` does not
# ask for it, so a player's fresh build never stops on a new compiler's warning.
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DBUILD_TESTING=ON -DWERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play:
	@$(DEPS) play
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) $(PLAY_TESTING) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target sharkhunt
	@bash tools/play.sh $(BUILD)/bin/sharkhunt $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@bash tools/bench.sh $(BUILD)

# The picture gallery: scripted window runs at 1280x720 and 2400x1080 into $(BUILD)/shots/
# with an index.html contact sheet.
shots: build
	@bash tools/shots.sh $(BUILD) $(BUILD)/shots

soak:
	@$(MAKE) --no-print-directory build SAN=1 JOBS=$(JOBS)
	@bash tools/soak.sh build-san/bin/sharkhunt $(SOAK_FRAMES) $(SEED)

levels: build
	@SEEDS="$(SEEDS)" LEVEL_JOBS=$(LEVEL_JOBS) OUT=$(BUILD)/levels.csv bash tools/levels.sh $(BUILD)/bin/sharkhunt

# --- the browser version -----------------------------------------------------------------
# `make web` builds build-web/ (the page, .js, .wasm and data) with emscripten; `make web-test`
# plays it in headless chromium; `make web-serve` serves it to the network (a phone on the
# same network opens the printed address). PORT and HOST choose where it listens.
WEB_BUILD ?= build-web
PORT ?= 8080
HOST ?= 0.0.0.0

web:
	@bash tools/install-deps.sh --log $(CURDIR)/$(WEB_BUILD)/install-deps.log web
	@bash tools/web-build.sh $(WEB_BUILD) $(JOBS)

web-test: web
	@bash tools/install-deps.sh --log $(CURDIR)/$(WEB_BUILD)/install-deps.log web-test
	@bash tools/web-test.sh $(WEB_BUILD)

web-serve: web
	@node web/serve.mjs $(WEB_BUILD) --host $(HOST) --port $(PORT)

killtest: build
	@bash tools/killtest.sh $(BUILD)/bin/sharkhunt $(KILLS) $(SEED)

fuzz:
	@$(DEPS) fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@bash tools/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# --- packaging ----------------------------------------------------------------------------
# make package: the Debian package build/sharkhunt_<version>_<arch>.deb; make package-check:
# install into a scratch root and run the installed game, validate the menu entry and the
# metainfo, lintian the package (tools/package-check.sh).
package: build
	@cd $(BUILD) && cpack -G DEB

package-check: build
	@$(DEPS) package
	@bash tools/package-check.sh $(BUILD)

# --- arm64 ---------------------------------------------------------------------------------
# make arm64: the cross build for 64-bit ARM in build-arm64/ (Debian's aarch64 cross compiler
# and arm64 libraries: the arm64 set); make test-arm64: its headless tests under qemu-user
# (tools/test-arm64.sh says which are left out and why).
ARM64_BUILD ?= build-arm64

arm64:
	@$(DEPS) arm64
	@cmake -S . -B $(ARM64_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake >/dev/null
	@cmake --build $(ARM64_BUILD) -j $(JOBS)

test-arm64: arm64
	@bash tools/test-arm64.sh $(ARM64_BUILD) $(JOBS)

# The short subset CI runs: the platform layer, the game database, the settings, the engine
# core, the program's command line and one level played by the bot.
ARM64_SHORT = ^(PlatformLayer|GameDatabase|SettingsStore|AtomicFileWrite|EngineCore|AppRun|Packaging|Autoplay)\.
test-arm64-short: arm64
	@bash tools/test-arm64.sh $(ARM64_BUILD) $(JOBS) -R '$(ARM64_SHORT)'

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build build-san build-fuzz build-web build-arm64
