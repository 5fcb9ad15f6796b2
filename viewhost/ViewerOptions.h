#pragma once
#include <QString>

#include <cstdint>

// What Glancer's caller asks of the viewer control: the options of the
// viewer's front mode, with their values before any is given.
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
    bool pageSizeGiven = false;
    QString pageName;
    QString orientation;
};
