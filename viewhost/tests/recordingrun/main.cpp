// Glancer's run with a recording viewer control registered under Lookwell's
// class id: it prints each call of the control on its standard output as it
// happens. The control reports status 0 ("true"); after its drawing is open
// it forbids closing, as a command waiting for input does, until its command
// is cancelled, and its close check asks whether to save.
#include "platform/viewerctl/ViewerControlFactory.h"
#include "platform/viewerctl/testsupport/RecordingControl.h"
#include "viewhost/GlancerMain.h"

#include <QTimer>

#include <cstdio>

using kelto::viewerctl::ControlScript;
using kelto::viewerctl::RecordingControl;

int main(int argc, char* argv[])
{
    const auto script = std::make_shared<ControlScript>();
    script->asksToSave = true;
    script->onCall = [script](const QString& call) {
        std::printf("%s\n", call.toUtf8().constData());
        std::fflush(stdout);
        if (call.startsWith(QLatin1String("SetSignConfig(")))
            QTimer::singleShot(0, script->control, [script] {
                emit script->control->hostMessage(0);
                std::printf("waiting for input\n");
                std::fflush(stdout);
            });
    };
    RecordingControl::registerUnder(kelto::viewerctl::kLookwellClassId, script);
    return runGlancer(argc, argv);
}
