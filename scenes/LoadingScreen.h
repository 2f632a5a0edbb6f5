#pragma once
// The loading screen: the game's name, a turning ring and "Loading...", over the whole
// screen. The menu scene's start-up component holds one (its LoadingCanvas). A window run
// that starts in a level also draws one into the window the moment the window is open, so
// that the player sees it, not an empty window, while the level is built and its first frame
// is made ready (meshes, textures and shaders reach the GPU there); the first frame of the
// scene replaces it. Nothing waits for it: it is up exactly as long as that loading takes.
namespace eng {
class GameObject;
}

// Builds the loading screen's canvas under `parent` (a root object when null).
eng::GameObject* buildLoadingScreen(eng::GameObject* parent);

// Window runs, before the first scene loads: builds a loading screen on its own and draws
// and shows it at once. Its objects are an ordinary part of the world, cleared by the scene
// load that follows.
eng::GameObject* showLoadingScreenNow();
