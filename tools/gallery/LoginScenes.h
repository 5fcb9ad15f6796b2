#pragma once

class Gallery;

// The login dialog and the tenant choice as a user meets them: empty, with a
// remembered login, with the address row folded, after a refused login, and
// the tenant list plain, searched and after a refused choice.
void shootLoginScenes(Gallery& gallery);
