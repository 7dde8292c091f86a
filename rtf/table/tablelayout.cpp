// A copy of a table's grid, on which a column insertion is tried before the
// table itself gets it.
#include "tablelayout.h"

#include <QTextTable>

// Cells are told apart by identity only: asking a cell for its row or
// column searches the whole table, looking at a place does not. A place
// holds the cell to its left or above it, or a cell starting there, whose
// spans the places to its right and below it show.
VLMRtfTableLayout::VLMRtfTableLayout(const QTextTable &table)
    : rowCount(table.rows())
    , columnCount(table.columns())
{
    places.assign(size_t(rowCount) * size_t(columnCount), end);
    for (int row = 0; row < rowCount; ++row) {
        for (int column = 0; column < columnCount; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            int &place = places[size_t(row) * size_t(columnCount) + size_t(column)];
            if (column > 0 && cell == table.cellAt(row, column - 1)) {
                place = cellAt(row, column - 1);
            } else if (row > 0 && cell == table.cellAt(row - 1, column)) {
                place = cellAt(row - 1, column);
            } else {
                int columnSpan = 1;
                while (column + columnSpan < columnCount && table.cellAt(row, column + columnSpan) == cell)
                    ++columnSpan;
                int rowSpan = 1;
                while (row + rowSpan < rowCount && table.cellAt(row + rowSpan, column) == cell)
                    ++rowSpan;
                place = int(boxes.size());
                boxes.push_back(Box{row, column, rowSpan, columnSpan});
            }
        }
    }
}

// The cell before which Qt puts the new cell of a row, or the cell it widens
// instead (a cell that reaches across the position): the first cell after
// the one left of the position in document order, found by walking the
// grid from the position on; a cell that comes down from the row above is
// stepped over, it and only it.
int VLMRtfTableLayout::insertionTarget(int row, int position, bool &widens) const
{
    widens = false;
    const int total = rowCount * columnCount;
    int target;
    if (row == rowCount - 1 && position == columnCount) {
        target = end;
    } else {
        const int left = position > 0 ? cellAt(row, position - 1) : end;
        int at = row * columnCount + position;
        do {
            target = places[size_t(at)];
            ++at;
        } while (target < left && at < total);
        if (target < left)
            target = end;
    }
    if (position > 0 && position < columnCount && target != end && target == cellAt(row, position - 1)) {
        widens = true;
        return target;
    }
    if (row > 0 && position < columnCount && target != end && target == cellAt(row - 1, position)) {
        int at = row * columnCount + position;
        const int last = total - 1;
        while (at < last && places[size_t(at)] == target)
            ++at;
        target = at == last ? end : places[size_t(at)];
    }
    return target;
}

bool VLMRtfTableLayout::columnInsertionKeepsCells(int position) const
{
    if (rowCount <= 0 || columnCount <= 0 || position < 0 || position > columnCount)
        return false;
    for (int place : places) {
        if (place == end)
            return false;
    }
    // New cells waiting before each cell, the last entry for those at the end.
    std::vector<int> newCellsBefore(boxes.size() + 1, 0);
    std::vector<bool> widened(boxes.size(), false);
    for (int row = 0; row < rowCount; ++row) {
        bool widens = false;
        const int target = insertionTarget(row, position, widens);
        if (widens)
            widened[size_t(target)] = true;
        else
            ++newCellsBefore[target == end ? boxes.size() : size_t(target)];
    }
    return placesWithNewColumn(newCellsBefore, widened, position);
}

// Lays the cells out again in document order, each in the first free place,
// as the table does after every change, and checks each one's place.
bool VLMRtfTableLayout::placesWithNewColumn(const std::vector<int> &newCellsBefore, const std::vector<bool> &widened,
                                            int position) const
{
    const int columns = columnCount + 1;
    std::vector<char> taken(size_t(rowCount) * size_t(columns), false);
    size_t next = 0;
    auto place = [&](int rowSpan, int columnSpan, int &row, int &column) {
        while (next < taken.size() && taken[next])
            ++next;
        if (next >= taken.size())
            return false;
        row = int(next / size_t(columns));
        column = int(next % size_t(columns));
        if (row + rowSpan > rowCount || column + columnSpan > columns)
            return false;
        for (int r = row; r < row + rowSpan; ++r) {
            for (int c = column; c < column + columnSpan; ++c) {
                const size_t at = size_t(r) * size_t(columns) + size_t(c);
                if (taken[at])
                    return false;
                taken[at] = true;
            }
        }
        return true;
    };
    auto placeNewCells = [&](int count) {
        int row = 0;
        int column = 0;
        for (int i = 0; i < count; ++i) {
            if (!place(1, 1, row, column))
                return false;
        }
        return true;
    };

    for (size_t k = 0; k < boxes.size(); ++k) {
        if (!placeNewCells(newCellsBefore[k]))
            return false;
        const Box &box = boxes[k];
        const bool across = box.column < position && box.column + box.columnSpan > position;
        if (widened[k] != across)
            return false;
        int row = 0;
        int column = 0;
        if (!place(box.rowSpan, box.columnSpan + (across ? 1 : 0), row, column))
            return false;
        if (row != box.row || column != (box.column >= position ? box.column + 1 : box.column))
            return false;
    }
    if (!placeNewCells(newCellsBefore.back()))
        return false;
    while (next < taken.size() && taken[next])
        ++next;
    return next == taken.size();
}
