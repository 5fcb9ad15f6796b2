#pragma once

class Gallery;

// The dialogs around the view: named views and the drawing password.
void shootDialogScenes(Gallery& gallery);
