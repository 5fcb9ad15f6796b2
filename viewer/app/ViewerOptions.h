#pragma once
#include <QString>

#include <cstdint>

// The options of the viewer's front mode, as Sheetglass's caller gives them
// and Glancer's caller gives them for the control it hosts, with their
// values before any is given.
struct ViewerOptions {
    QString paper;  // the drawing; "<paper>.txt" is the result file
    QString signConfig;
    QString markupFile;
    QString node;
    QString person;
    QString date;
    std::int32_t enableEdit = 0;
    std::int32_t enableMarkup = 0;
    std::int32_t mode = 0;
    std::int32_t enablePrint = 0;
    std::int32_t printCount = 1;
    // The caller asked for more copies than a print run makes.
    bool printCountCapped = false;
    bool pageSizeGiven = false;
    QString pageName;
    QString orientation;
};
