#pragma once
#include "serverapi/CFuncHttpsDataProcesser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One row of an analyzer's table: the reply, whether the analyzer reads it,
// and what its slot holds afterwards.
struct AnalyzerCase {
    std::string name;
    QString reply;
    bool read;
    std::function<void(const CFuncHttpsDataProcesser&)> check = [](const CFuncHttpsDataProcesser&) {};
};

using Analyze = std::function<bool(CFuncHttpsDataProcesser&, const QString&)>;

// Runs each row on a processer of its own.
inline void runCases(const Analyze& analyze, const std::vector<AnalyzerCase>& cases)
{
    for (const AnalyzerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFuncHttpsDataProcesser processer;
        EXPECT_EQ(analyze(processer, c.reply), c.read);
        c.check(processer);
    }
}

inline QString json(const char* text)
{
    return QString::fromUtf8(text);
}

// The group-1 text of a record's property of one kind.
inline QString propertyOf(const BOMInfo& record, int kind, const QString& name)
{
    CBasePropertyUnit unit;
    return record.getProperty(kind, name, unit) ? unit.getValue() : QStringLiteral("<none>");
}
