#pragma once

class Gallery;

// The record tree with check boxes, icons, enumerated and reference columns.
void shootRecordTreeScenes(Gallery& gallery);
