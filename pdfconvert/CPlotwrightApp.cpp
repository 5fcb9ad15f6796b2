#include "pdfconvert/CPlotwrightApp.h"

#include "pdfconvert/ConversionJob.h"
#include "pdfconvert/MyServices.h"
#include "pdfconvert/PdfConversion.h"
#include "pdfconvert/PlotwrightLog.h"
#include "pdfconvert/resultfile/ResultFile.h"
#include "platform/drawkit/render/StandardFonts.h"
#include "platform/drawkit/text/TextMetrics.h"
#include "shared/modal/UnattendedAnswerer.h"

#include <QFileInfo>

CPlotwrightApp::CPlotwrightApp(QString programPath) : m_programPath(std::move(programPath)) {}

bool CPlotwrightApp::InitInstance(const QStringList& arguments)
{
    if (arguments.size() < 2) {
        writeLogFile(m_programPath, QStringLiteral("参数错误！"));
        return false;
    }
    ConversionJob job = ConversionJob::fromArguments(arguments);
    if (!QFileInfo(job.inputPath).isFile()) {
        writeLogFile(m_programPath, QStringLiteral("找不到文件：") + job.inputPath);
        return false;
    }
    // Nobody answers a box on a platform without a user: its text joins the job's log.
    const auto unattended = UnattendedAnswerer::forPlatform([&job](const QString& text) { job.log += text + QLatin1Char('\n'); });

    kelto::win::RegistryStore registry;
    kelto::drawkit::TextMetrics& fonts = kelto::drawkit::StandardFonts::metrics();
    MyServices services(registry, fonts.resolver());
    services.attachTo(fonts.resolver());
    // Until this run has written its PDF the result says "false": a run
    // ended midway, its older output already gone, never reads as a success.
    writeResultFile(false, job.inputPath);
    PdfConversion(fonts).convertDrawing(job);

    const bool converted = job.written && QFileInfo(job.outputPath).isFile();
    if (!converted)
        writeLogFile(m_programPath, QStringLiteral("导出失败，未能生成PDF文件：\n") + job.outputPath +
                                        QStringLiteral("\n日志信息：\n") + job.log);
    writeResultFile(converted, job.inputPath);
    return converted;
}
