#pragma once
#include <QList>

// One step list of an install plan with its weight counter: every append adds
// the list's weight per item, so the progress bar's range, the sum of the
// counters, always matches what the executing worker will step through.
// Duplicates are kept: a folder appended twice is worked on, and counted, twice.
template <typename Item>
class WeightedList {
public:
    explicit WeightedList(int weightPerItem) : m_nWeightPerItem(weightPerItem) {}

    void append(const Item& item)
    {
        m_lstItems.append(item);
        m_nWeight += m_nWeightPerItem;
    }

    const QList<Item>& items() const { return m_lstItems; }
    int weight() const { return m_nWeight; }
    int weightPerItem() const { return m_nWeightPerItem; }

private:
    int m_nWeightPerItem;
    int m_nWeight = 0;
    QList<Item> m_lstItems;
};
