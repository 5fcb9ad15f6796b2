#pragma once

class Gallery;

// Form fields of every kind as the property editors lay them out: captions
// beside text, number, drop-down, radio, reference and button fields, once
// editable and filled, once read-only, and once empty with placeholders.
void shootAdaptiveScenes(Gallery& gallery);
