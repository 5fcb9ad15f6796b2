#pragma once

class Gallery;

// Reviewing a drawing: the note dialog, a drawing marked up by two
// reviewers, the approval dialog that lists them, and the open dialog with
// a drawing's preview.
void shootMarkupScenes(Gallery& gallery);
