// The merge of the found boxes: the restarting scan as written, and the same scan answered by a
// grid of the boxes so that a long list costs no comparison of every pair.
#include "annotation/model/redaction/SensitiveTextDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace sv::autoredact {

namespace {

// The union of a and b, with a's hits then b's. The hits move into the longer list (the union
// that grew over many merges), so a chain of n merges moves each hit once instead of copying
// the growing list n times.
SensitiveBox unite(SensitiveBox& a, SensitiveBox& b) {
    SensitiveBox u{a.rect.united(b.rect), {}};
    if (b.hits.size() > a.hits.size()) {
        u.hits = std::move(b.hits);
        for (qsizetype k = a.hits.size() - 1; k >= 0; --k)
            u.hits.prepend(std::move(a.hits[k]));
    } else {
        u.hits = std::move(a.hits);
        u.hits.append(std::move(b.hits));
    }
    return u;
}

// A box's edges, as `intersects` compares them; those of a merged box are NaN and meet nothing.
struct Edges {
    double left, top, right, bottom;

    static Edges of(const QRectF& r) { return {r.left(), r.top(), r.right(), r.bottom()}; }
    static Edges gap() {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan, nan, nan};
    }
    bool meets(const Edges& o) const {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
    bool anyNaN() const {
        return std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom);
    }
};

// The boxes by the cells of a uniform grid that their edges span. Every box that meets another
// shares a cell with it, so a query looks at the boxes of the cells its rectangle spans. Boxes
// come in the order of their slots (a union always takes a new, last slot), so each cell's list
// stays sorted by slot and a query stops at a cell's first box that meets. Merged boxes stay in
// the lists until a query finds enough of them there.
class BoxGrid {
public:
    BoxGrid(const std::vector<Edges>& edges, const std::vector<bool>& merged)
        : m_edges(edges)
        , m_merged(merged) {
        double left = std::numeric_limits<double>::infinity(), top = left;
        double right = -left, bottom = -left;
        double widths = 0, heights = 0;
        qsizetype sized = 0;
        for (const Edges& e : edges) {
            const double x0 = std::min(e.left, e.right), x1 = std::max(e.left, e.right);
            const double y0 = std::min(e.top, e.bottom), y1 = std::max(e.top, e.bottom);
            if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) ||
                !std::isfinite(y1))
                continue;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y0);
            bottom = std::max(bottom, y1);
            widths += x1 - x0;
            heights += y1 - y0;
            ++sized;
        }
        // Cells about the size of an average box, and no more cells than about twice the boxes.
        const auto count = [sized](double extent, double total) {
            if (sized == 0 || !std::isfinite(extent) || !(extent > 0))
                return 1.0;
            const double mean = total / double(sized);
            const double cells = mean > 0 && std::isfinite(total) ? extent / mean : 1.0;
            return std::clamp(cells, 1.0, double(kMaxCellsPerSide));
        };
        double cols = count(right - left, widths), rows = count(bottom - top, heights);
        const double budget = 2.0 * double(std::max<size_t>(edges.size(), 1));
        if (cols * rows > budget) {
            const double shrink = std::sqrt(cols * rows / budget);
            cols = std::max(1.0, cols / shrink);
            rows = std::max(1.0, rows / shrink);
        }
        m_cols = int(cols);
        m_rows = int(rows);
        m_left = std::isfinite(left) ? left : 0;
        m_top = std::isfinite(top) ? top : 0;
        m_cellWidth = m_cols > 1 ? (right - left) / m_cols : 1;
        m_cellHeight = m_rows > 1 ? (bottom - top) / m_rows : 1;
        m_cells.resize(size_t(m_cols) * size_t(m_rows));
        m_largeCells = std::max<size_t>(16, m_cells.size() / 16);
    }

    // A slot merged away: slot order skips it from now on.
    void merged(size_t slot) { m_next[slot] = slot + 1; }

    void insert(uint32_t slot) {
        if (m_next.size() <= slot)
            m_next.resize(slot + 1);
        m_next[slot] = slot;
        const Edges& e = m_edges[slot];
        if (e.anyNaN())
            return; // meets nothing
        const Span s = span(e);
        // A box over many cells is kept aside instead, and every query of the cells looks at it.
        if (size_t(s.right - s.left + 1) * size_t(s.bottom - s.top + 1) > m_largeCells) {
            m_large.push_back(slot);
            return;
        }
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = s.left; x <= s.right; ++x)
                m_cells[cell(x, y)].push_back(slot);
    }

    // The first slot in [from, to) whose box meets e.
    std::optional<size_t> first(const Edges& e, size_t from, size_t to) {
        if (from >= to || e.anyNaN())
            return std::nullopt;
        size_t best = to;
        const Span s = span(e);
        // A rectangle over many cells (a union grown large) meets most of what lies there: the
        // boxes in slot order find the first of them sooner.
        const size_t cells = size_t(s.right - s.left + 1) * size_t(s.bottom - s.top + 1);
        if (cells * kCellsPerSlot > to - from) {
            for (size_t k = firstAlive(from); k < to; k = firstAlive(k + 1))
                if (e.meets(m_edges[k]))
                    return k;
            return std::nullopt;
        }
        for (int y = s.top; y <= s.bottom + 1; ++y)
            for (int x = s.left; x <= s.right; ++x) {
                // One more row: the boxes kept aside.
                if (y > s.bottom && x > s.left)
                    break;
                std::vector<uint32_t>& list = y > s.bottom ? m_large : m_cells[cell(x, y)];
                int merged = 0;
                for (auto it = std::lower_bound(list.begin(), list.end(), from);
                     it != list.end() && *it < best; ++it) {
                    if (m_merged[*it]) {
                        ++merged;
                        continue;
                    }
                    if (e.meets(m_edges[*it])) {
                        best = *it;
                        break;
                    }
                }
                if (merged >= kMergedBeforeSweep)
                    std::erase_if(list, [this](uint32_t k) { return bool(m_merged[k]); });
            }
        return best < to ? std::optional<size_t>(best) : std::nullopt;
    }

private:
    static constexpr int kMaxCellsPerSide = 4096;
    static constexpr int kMergedBeforeSweep = 8;
    static constexpr size_t kCellsPerSlot = 4;

    // The first slot from `slot` on that is not merged (the end when there is none).
    size_t firstAlive(size_t slot) {
        size_t k = slot;
        while (k < m_next.size() && m_next[k] != k) {
            const size_t next = m_next[k];
            if (next < m_next.size())
                m_next[k] = m_next[next]; // halves the path the next look takes
            k = next;
        }
        return k;
    }

    struct Span {
        int left, top, right, bottom;
    };

    // The cell of a coordinate, those outside the grid (infinities too) in its outer cells.
    static int index(double v, double origin, double size, int cells) {
        const double t = (v - origin) / size;
        if (!(t >= 1))
            return 0;
        if (t >= cells - 1)
            return cells - 1;
        return int(t);
    }
    // Edges given the wrong way round span the cells between them too: such a box meets only
    // boxes that span those.
    Span span(const Edges& e) const {
        return {index(std::min(e.left, e.right), m_left, m_cellWidth, m_cols),
                index(std::min(e.top, e.bottom), m_top, m_cellHeight, m_rows),
                index(std::max(e.left, e.right), m_left, m_cellWidth, m_cols),
                index(std::max(e.top, e.bottom), m_top, m_cellHeight, m_rows)};
    }
    size_t cell(int x, int y) const { return size_t(y) * size_t(m_cols) + size_t(x); }

    const std::vector<Edges>& m_edges;
    const std::vector<bool>& m_merged;
    double m_left = 0, m_top = 0, m_cellWidth = 1, m_cellHeight = 1;
    int m_cols = 1, m_rows = 1;
    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<size_t> m_next;    // towards the next slot not merged
    std::vector<uint32_t> m_large; // the boxes over more than m_largeCells cells, by slot
    size_t m_largeCells = 16;
};

} // namespace

bool intersects(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

QList<SensitiveBox> mergeNaive(QList<SensitiveBox> boxes) {
    bool merged = true;
    while (merged && boxes.size() >= 2) {
        merged = false;
        for (qsizetype i = 0; i < boxes.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < boxes.size() && !merged; ++j)
                if (intersects(boxes.at(i).rect, boxes.at(j).rect)) {
                    SensitiveBox u = unite(boxes[i], boxes[j]);
                    boxes.removeAt(j);
                    boxes.removeAt(i);
                    boxes.append(std::move(u));
                    merged = true;
                }
    }
    return boxes;
}

QList<SensitiveBox> merge(QList<SensitiveBox> boxes) {
    // The restarting scan, resumed where a restart would first find a pair again. Boxes keep
    // their slots (a merged pair leaves two gaps and its union takes the next slot at the end),
    // so slot order is list order. Before `clean`, no box meets another but perhaps the newest
    // union: after a merge at (i, j) the boxes before i met nothing, so a restart first tests
    // them against the union (a pair found so leaves that true), then scans on from i. The grid
    // answers which box a scan would find first.
    std::vector<SensitiveBox> slots;
    std::vector<Edges> edges;
    slots.reserve(static_cast<size_t>(boxes.size()) * 2);
    edges.reserve(static_cast<size_t>(boxes.size()) * 2);
    for (SensitiveBox& b : boxes) {
        edges.push_back(Edges::of(b.rect));
        slots.push_back(std::move(b));
    }
    std::vector<bool> merged(edges.size(), false);
    merged.reserve(edges.capacity());
    BoxGrid grid(edges, merged);
    for (size_t k = 0; k < edges.size(); ++k)
        grid.insert(uint32_t(k));
    size_t alive = slots.size();
    size_t clean = 0;
    bool mergedLast = false;
    while (alive >= 2) {
        std::optional<std::pair<size_t, size_t>> pair;
        bool fromScan = false;
        if (mergedLast)
            if (const auto k = grid.first(edges.back(), 0, clean))
                pair = {{*k, edges.size() - 1}};
        for (size_t i = clean; i < edges.size() && !pair; ++i)
            if (const auto j = grid.first(edges[i], i + 1, edges.size())) {
                pair = {{i, *j}};
                fromScan = true;
            }
        if (!pair)
            break;
        const auto [i, j] = *pair;
        SensitiveBox u = unite(slots[i], slots[j]);
        edges[i] = edges[j] = Edges::gap();
        merged[i] = merged[j] = true;
        merged.push_back(false);
        grid.merged(i);
        grid.merged(j);
        edges.push_back(Edges::of(u.rect));
        slots.push_back(std::move(u));
        grid.insert(uint32_t(edges.size() - 1));
        --alive;
        if (fromScan)
            clean = i;
        mergedLast = true;
    }
    QList<SensitiveBox> out;
    out.reserve(static_cast<qsizetype>(alive));
    for (size_t k = 0; k < slots.size(); ++k)
        if (!merged[k])
            out.append(std::move(slots[k]));
    return out;
}

} // namespace sv::autoredact
