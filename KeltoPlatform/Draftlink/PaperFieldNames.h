#pragma once
#include <map>
#include <string>

// The names Draftlink finds a drawing's frame data by: the record names of
// the title-block data ("Title" -> "MW_TITLE", ...) and the tags of the
// base-information block's attribute definitions ("PaperStyle" ->
// "PAPER_STYLE", ...). One process-wide table, filled once.
class PaperFieldNames {
public:
    static const PaperFieldNames& instance();

    // Empty for a logical name the table does not hold.
    std::string recordName(const std::string& logicalName) const;
    std::string storedTag(const std::string& logicalName) const;
    // Whether `tag` is the stored tag of the logical name, without regard to
    // (ASCII) case.
    bool storedNameMatches(const std::string& logicalName, const std::string& tag) const;
    // The record name of "Title"; "MW_TITLE" also when that is empty.
    std::string titleBlockDefaultName() const;

private:
    PaperFieldNames();

    std::map<std::string, std::string> m_recordNames;
    std::map<std::string, std::string> m_storedTags;
};
