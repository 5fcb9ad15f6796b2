#pragma once

class Gallery;

// The pager bar and the paged record table in their typical states.
void shootPagerScenes(Gallery& gallery);
