#pragma once

class Gallery;

// The searchable classification tree: as the open-from-server views show it,
// and with a search that found a row in a collapsed branch.
void shootClassTreeScenes(Gallery& gallery);
