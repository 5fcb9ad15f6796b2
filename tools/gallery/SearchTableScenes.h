#pragma once

class Gallery;

// The search result table on a middle page of the server's results.
void shootSearchTableScenes(Gallery& gallery);
