// Glancer with the Lookwell control, for the termination test: once the
// options are with the control (the sign configuration comes last), its
// drawing holds unsaved changes and a result, and the markup line command
// waits for a point; then it prints "waiting for a point".
#include "platform/viewerctl/ViewerControlFactory.h"
#include "viewer/app/CLookwellFrame.h"
#include "viewer/control/LookwellControl.h"
#include "viewer/view/CLookwellDoc.h"
#include "viewhost/GlancerMain.h"

#include <QTimer>

#include <cstdio>

namespace {

class WaitingControl : public LookwellControl {
public:
    using LookwellControl::LookwellControl;

    bool SetSignConfig(const QString& signConfig) override
    {
        const bool done = LookwellControl::SetSignConfig(signConfig);
        frame().document().SetModifiedFlag(true);
        // What the signature command reports for a signed drawing.
        state().setResultStatus(0);
        QTimer::singleShot(0, this, [this] {
            QTimer::singleShot(0, [] {
                std::printf("waiting for a point\n");
                std::fflush(stdout);
            });
            frame().document().ExecuteCommand(QStringLiteral("ExLine"), true);
        });
        return done;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    kelto::viewerctl::ViewerControlFactory::registerClass(
        kelto::viewerctl::kLookwellClassId, [](QWidget* parent) { return std::make_unique<WaitingControl>(parent); });
    return runGlancer(argc, argv);
}
