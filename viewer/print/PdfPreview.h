#pragma once
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>

// The PDF preview of a drawing: the PDF beside it ("<drawing>.PDF") is
// opened with the desktop's handler; when there is none yet, or it is older
// than the drawing, the converter "Plotwright" of the viewer's folder makes
// it first, with the settings of "PlotwrightConfig.ini" in that folder. The
// converter runs from an argument vector while the event loop goes on, so
// the window repaints and takes a close or SIGTERM; it is ended once it runs
// past its limit or the program is asked to end. What goes wrong is told in
// a box.
class PdfPreview {
public:
    // Section "Settings" of the settings file, each key with its default.
    struct Settings {
        QString blackMode = QStringLiteral("TRUE");
        QString paperWidth;
        QString paperHeight;
        QString contentOption = QStringLiteral("0");
    };

    enum class Outcome { Opened, NoSettings, NoConverter, ConversionFailed };

    explicit PdfPreview(QString viewerFolder);

    // How long one conversion may take; tests shorten it.
    static constexpr std::chrono::milliseconds kConversionLimit{std::chrono::minutes(5)};
    void setConversionLimit(std::chrono::milliseconds limit) { m_limit = limit; }

    Outcome show(const QString& drawing) const;

    static QString pdfOf(const QString& drawing) { return drawing + QStringLiteral(".PDF"); }
    QString settingsFile() const;
    QString converter() const;
    // The missing or empty keys keep their defaults.
    static Settings readSettings(const QString& settingsFile);
    // Drawing, PDF, colour mode, width, height and content option when both
    // paper values are given, else drawing, PDF, colour mode and content option.
    static QStringList converterArguments(const QString& drawing, const QString& pdf, const Settings& settings);

private:
    static bool isCurrent(const QString& pdf, const QString& drawing);
    static void open(const QString& pdf);
    // Whether the converter could be run to its end.
    bool convert(const QString& drawing, const QString& pdf, const Settings& settings) const;
    // Waits for the converter with the event loop running; false (the
    // converter ended) when it runs past the limit or the program is ending.
    bool awaitConverter(pid_t converter) const;

    QString m_folder;
    std::chrono::milliseconds m_limit = kConversionLimit;
};
