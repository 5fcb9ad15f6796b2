#pragma once

class Gallery;

// The main window: a model drawing with the print buttons on and off.
void shootFrameScenes(Gallery& gallery);
