#pragma once

// Glancer's whole run for the program's argument vector: the application
// object, the dialog seam's answerer where nobody can answer (box texts go
// to the error stream), the end request of the system, and CGlancerApp.
// Viewer controls are registered with the factory before it is called.
int runGlancer(int argc, char* argv[]);
