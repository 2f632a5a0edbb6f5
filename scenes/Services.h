#pragma once
// The run's long-lived services, added to every scene so that a run may start in any of them:
// the first scene's copies serve the whole run, later copies remove themselves or stay unused.
// The menu scene also reports the launch to the social network's app events.
void addServices(bool menuScene = false);
