// Which cell of a document's table covers each place of its grid, and what
// Qt's own column insertion would make of that.
#ifndef VLM_TABLELAYOUT_H
#define VLM_TABLELAYOUT_H

#include <cstddef>
#include <vector>

class QTextTable;

// Qt 5 puts the new cell of each row before a cell it finds by walking the
// grid, and finds the wrong one in rows under a cell that spans down from an
// earlier row: the new cell lands in another row, later cells no longer fit
// the grid, and the table's own bookkeeping writes past its end. So every
// column insertion is first played on this copy of the grid, and made only
// when every cell keeps its place.
class VLMRtfTableLayout
{
public:
    // Reads the grid: one look at every place of the table.
    explicit VLMRtfTableLayout(const QTextTable &table);

    // Whether QTextTable::insertColumns(position, 1) keeps the table sound:
    // every cell stays in its rows, cells from position on move one column
    // right, a cell across position grows by one column, and new cells fill
    // exactly the places left.
    bool columnInsertionKeepsCells(int position) const;

private:
    struct Box
    {
        int row;
        int column;
        int rowSpan;
        int columnSpan;
    };

    static constexpr int end = -1;  // past the table's last cell

    int cellAt(int row, int column) const { return places[std::size_t(row) * std::size_t(columnCount) + std::size_t(column)]; }
    int insertionTarget(int row, int position, bool &widens) const;
    bool placesWithNewColumn(const std::vector<int> &newCellsBefore, const std::vector<bool> &widened,
                             int position) const;

    int rowCount = 0;
    int columnCount = 0;
    std::vector<int> places;  // row by row, the number of the cell covering each place
    std::vector<Box> boxes;   // the cells in document order, which is the order of their first places
};

#endif
