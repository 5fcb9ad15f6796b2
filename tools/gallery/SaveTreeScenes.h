#pragma once

class Gallery;

// The save wizard's EBOM and document trees with existence and verification.
void shootSaveTreeScenes(Gallery& gallery);
