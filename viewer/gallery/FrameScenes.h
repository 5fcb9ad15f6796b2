#pragma once

class Gallery;

// The main window: a model drawing with the print buttons on and off, and
// during a point request.
void shootFrameScenes(Gallery& gallery);
