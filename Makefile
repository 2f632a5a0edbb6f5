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
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build play test bench clean format

deps:
	@bash tools/install-deps.sh $(CURDIR)/$(BUILD)/install-deps.log

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash tools/play.sh $(BUILD)/bin/sharkhunt $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@bash tools/bench.sh $(BUILD)

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf build build-san
