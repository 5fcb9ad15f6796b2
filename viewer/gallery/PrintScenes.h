#pragma once

class Gallery;

// Page setup on the model and on a paper layout, and the print dialog.
void shootPrintScenes(Gallery& gallery);
