#pragma once

class Gallery;

// The dialogs and widgets of the frames, messages, overlay, progress, tip
// window and login inputs, each in its typical states.
void shootWidgetScenes(Gallery& gallery);
