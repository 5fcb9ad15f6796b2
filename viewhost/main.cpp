// Glancer: shows one drawing in the Lookwell viewer control for an outside
// caller, with the viewer's front-mode options, and leaves the outcome in
// "<drawing>.txt" (see CGlancerApp).
#include "viewer/control/LookwellControl.h"
#include "viewhost/GlancerMain.h"

int main(int argc, char* argv[])
{
    LookwellControl::registerClass();
    return runGlancer(argc, argv);
}
