#pragma once

class Gallery;

// Glancer's window hosting the Lookwell control on a drawing, and its about box.
void shootGlancerScenes(Gallery& gallery);
