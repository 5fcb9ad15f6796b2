#pragma once

class Gallery;

// The main window: a model drawing with the print buttons on and off,
// during a point request, and on a paper layout.
void shootFrameScenes(Gallery& gallery);
