#pragma once
#include <QString>
#include <QStringList>

// The PDF preview of a drawing: the PDF beside it ("<drawing>.PDF") is
// opened with the desktop's handler; when there is none yet, or it is older
// than the drawing, the converter "Plotwright" of the viewer's folder makes
// it first, with the settings of "PlotwrightConfig.ini" in that folder. The
// converter runs from an argument vector and the preview waits for its end.
// What goes wrong is told in a box.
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

    QString m_folder;
};
