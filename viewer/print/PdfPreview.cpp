/*
 * Opens the PDF belonging to a drawing and has it converted first when it is missing or out of
 * date. show() makes the decisions: it checks the settings file and the converter, removes the old
 * PDF, runs the converter as a child process and opens the result if the file is there. The wait
 * polls that process from a nested event loop, which keeps the program responding. Failures on the
 * way to a PDF end in a box and an Outcome of their own.
 */
#include "viewer/print/PdfPreview.h"

#include "platform/win/IniProfile.h"
#include "platform/win/Process.h"
#include "platform/win/ShellOpen.h"
#include "shared/modal/ModalBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <glog/logging.h>

#include <string>
#include <vector>

namespace {

constexpr char kSection[] = "Settings";

// A key that is missing or empty keeps its default.
void readKey(const kelto::win::IniProfile& profile, const char* key, QString& value)
{
    const std::string text = profile.readString(kSection, key);
    if (!text.empty())
        value = QString::fromStdString(text);
}

} // namespace

PdfPreview::PdfPreview(QString viewerFolder) : m_folder(std::move(viewerFolder)) {}

QString PdfPreview::settingsFile() const
{
    return QDir(m_folder).filePath(QStringLiteral("PlotwrightConfig.ini"));
}

QString PdfPreview::converter() const
{
    return QDir(m_folder).filePath(QStringLiteral("Plotwright"));
}

PdfPreview::Settings PdfPreview::readSettings(const QString& settingsFile)
{
    const kelto::win::IniProfile profile(settingsFile.toStdString());
    Settings settings;
    readKey(profile, "BlackMode", settings.blackMode);
    readKey(profile, "PaperWidth", settings.paperWidth);
    readKey(profile, "PaperHeight", settings.paperHeight);
    readKey(profile, "ContentOption", settings.contentOption);
    return settings;
}

// The arguments go by position. With paper 420 by 297 and the other defaults they are drawing,
// PDF, TRUE, 420, 297, 0; with just one of the two sizes given, both are dropped and four
// arguments remain. The content option is last in either case.
QStringList PdfPreview::converterArguments(const QString& drawing, const QString& pdf, const Settings& settings)
{
    QStringList arguments{drawing, pdf, settings.blackMode};
    if (!settings.paperWidth.isEmpty() && !settings.paperHeight.isEmpty())
        arguments << settings.paperWidth << settings.paperHeight;
    arguments << settings.contentOption;
    return arguments;
}

// A PDF older than the drawing shows the drawing as it was: a signed drawing
// would preview unsigned.
bool PdfPreview::isCurrent(const QString& pdf, const QString& drawing)
{
    const QFileInfo made(pdf);
    // An empty drawing name or a missing PDF asks for a conversion.
    if (drawing.isEmpty() || !made.isFile())
        return false;
    const QFileInfo source(drawing);
    // A PDF whose drawing no longer exists counts as current, for there is nothing newer to
    // compare it with. Equal times count as current too.
    return !source.exists() || made.lastModified() >= source.lastModified();
}

void PdfPreview::open(const QString& pdf)
{
    std::string error;
    if (!kelto::win::shellOpen(pdf.toStdString(), &error))
        LOG(WARNING) << "the PDF " << pdf.toStdString() << " cannot be opened: " << error;
}

bool PdfPreview::convert(const QString& drawing, const QString& pdf, const Settings& settings) const
{
    // The program comes first in the vector, and each argument stays an element of its own, so a
    // path with spaces is not split here.
    std::vector<std::string> argv{converter().toStdString()};
    for (const QString& argument : converterArguments(drawing, pdf, settings))
        argv.push_back(argument.toStdString());
    std::string error;
    const auto started = kelto::win::spawnProcess(argv, {}, &error);
    if (!started) {
        LOG(ERROR) << "the converter cannot be started: " << error;
        return false;
    }
    // True tells that the process ended, not that it succeeded; show() therefore looks for the PDF
    // as well.
    return awaitConverter(*started);
}

bool PdfPreview::awaitConverter(pid_t converter) const
{
    constexpr auto kLookEvery = std::chrono::milliseconds(50);
    // The steady clock keeps the limit right when the system time is changed during a conversion.
    const auto deadline = std::chrono::steady_clock::now() + m_limit;
    kelto::win::ProcessEnd end;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        // A wait of zero just asks for the state, so the handler does not hold up the event loop.
        // The end is looked at before the deadline, so a converter found finished on the last look
        // still counts.
        end = kelto::win::waitForProcess(converter, std::chrono::milliseconds(0));
        if (end.ended || std::chrono::steady_clock::now() >= deadline)
            loop.quit();
    });
    look.start(int(kLookEvery.count()));
    // Ends early too when the program is asked to end: exit() ends every loop.
    loop.exec();
    // The loop stops for three reasons, and this flag tells the converter's own end from the limit
    // and from the program's end. In the latter two the process may still run and is terminated.
    if (end.ended)
        return true;
    LOG(ERROR) << "the converter did not end within " << m_limit.count() << " ms or the viewer is ending; it is ended";
    kelto::win::terminateProcess(converter);
    return false;
}

PdfPreview::Outcome PdfPreview::show(const QString& drawing) const
{
    const QString pdf = pdfOf(drawing);
    if (isCurrent(pdf, drawing)) {
        open(pdf);
        return Outcome::Opened;
    }
    // The settings file and the converter are checked before the old PDF is removed, so a missing
    // one leaves that PDF in place.
    if (!QFileInfo::exists(settingsFile())) {
        ModalBox::show(nullptr, QString(), QStringLiteral("Config file PlotwrightConfig.ini not exist!"));
        return Outcome::NoSettings;
    }
    const Settings settings = readSettings(settingsFile());
    if (!QFileInfo(converter()).isFile()) {
        ModalBox::show(nullptr, QString(), QStringLiteral("Can not find Plotwright.exe!"));
        return Outcome::NoConverter;
    }
    // A stale PDF must not be taken for the converter's work.
    if (!drawing.isEmpty())
        QFile::remove(pdf);
    // The PDF was removed above, so finding one here after the converter's end shows that the
    // conversion produced it.
    if (convert(drawing, pdf, settings) && QFileInfo(pdf).isFile()) {
        open(pdf);
        return Outcome::Opened;
    }
    ModalBox::show(nullptr, QString(), QStringLiteral("Convert to pdf failed!"));
    return Outcome::ConversionFailed;
}
