#pragma once
#include <QString>

// The viewer's UI settings file "dwgui.xml": for each approval node, the
// words that the tags of its signature and date attributes contain. The file
// is read on every request. It is the configured path when one is set (no
// fallback), else "dwgui.xml" in the program's folder, else the one under the
// Windows folder's "VTNInterface", in "AutoCAD" for drawings with a title
// block and "autocadmec" for the others.
class ViewerUiConfig {
public:
    // `moduleFolder` empty: the folder of the running program.
    explicit ViewerUiConfig(QString moduleFolder = {});

    void setSignConfig(const QString& path) { m_signConfig = path; }
    const QString& signConfig() const { return m_signConfig; }

    // True when the file was found and is well-formed (even without an entry
    // for `node`); tag1 and tag2 then hold the node's words, trimmed, or their
    // incoming values, trimmed. On false both are left as they came.
    bool loadUiConfig(const QString& node, bool hasTitleBlock, QString& tag1, QString& tag2) const;

private:
    QString configPath(bool hasTitleBlock) const;

    QString m_moduleFolder;
    QString m_signConfig;
};
