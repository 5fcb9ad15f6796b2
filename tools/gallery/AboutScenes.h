#pragma once

class Gallery;

// The about box with the agreement texts of the staged languages, and with
// neither plug-in name nor agreement text.
void shootAboutScenes(Gallery& gallery);
