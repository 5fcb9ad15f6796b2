#pragma once
#include <QString>
#include <QStringList>

#include "viewer/app/ViewerOptions.h"

#include <cstdint>
#include <map>

// The viewer's command line: the business flag (token 1) chooses the mode,
// and the mode's parser takes what follows. The tokens are the program's
// argument vector, the program path first; nothing is joined or split again.
//
//   program flag_front NAME VALUE ...          (mode 1: options in any order)
//   program flag_back PAPER NODE PERSON [SIGNCFG | DATE SIGNCFG ...]   (mode 2)
//   program flag_writedata DRAWING INI         (mode 3)
//
// An argument wrapped whole in one pair of double quotes loses them; any
// other double quote in an argument refuses the command line, since a name
// could then mean two files. Refusals show their box through the dialog seam.
class DWGCommandMgr {
public:
    enum Mode : std::int32_t { Unknown = -1, Front = 1, Back = 2, WriteData = 3 };

    DWGCommandMgr();
    virtual ~DWGCommandMgr() = default;

    // Checks the tokens, chooses the mode and parses its arguments.
    bool Dispatch(const QStringList& tokens);
    bool IsOption(const QString& text) const;
    void ParseFrontOptions(const QStringList& tokens);
    bool ParseBackArgs(const QStringList& tokens);
    bool ParseWriteDataArgs(const QStringList& tokens);

    std::int32_t mode() const { return m_mode; }
    // The front mode's options as parsed.
    ViewerOptions viewerOptions() const;

    QString PAPER;
    QString SIGNCFG;
    QString MARKUPFILE;
    QString NODE;
    QString PERSON;
    QString DATE;
    std::int32_t ENABLEEDIT = 0;
    std::int32_t ENABLEMARKUP = 0;
    std::int32_t MODE = 0;
    std::int32_t ENABLEPRINT = 0;
    std::int32_t PRINTCOUNT = 0;
    // More copies than a print run sensibly makes (a huge count would print
    // for hours and fill the spool): the count is cut to this, and
    // `printCountCapped` says so.
    static constexpr std::int32_t kMaxPrintCount = 999;
    bool printCountCapped = false;
    bool pageSizeGiven = false;
    QString pageName;
    QString orientation;
    QString writeDrawing;
    QString writeIni;

private:
    void InitOptionTable();
    void assignOption(const QString& name, const QString& value, int& skip);
    static void showInvalidParameters();

    std::map<QString, QString> m_options;
    std::int32_t m_mode = Unknown;
};
