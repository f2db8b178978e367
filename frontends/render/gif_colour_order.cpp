/*
 * Chooses and orders the colours of a shared GIF table. The first step ranks colours by how many
 * images use them; the second takes such an order and swaps entries to shorten the images' LZW
 * codes. It keeps two views in step: each fitting image's sorted positions, and for each position
 * the images using it. A swap is weighed through these lists, so only the images it touches are
 * looked at. The search is greedy, taking the best swap for each low position, and may stop short
 * of the best possible order.
 */
#include "frontends/render/gif_colour_order.h"

#include <algorithm>
#include <map>

#include "frontends/render/gif_lzw.h"

namespace render {

namespace {

constexpr size_t TABLE_SIZE = 256;
constexpr int PASSES = 2;

// One image as the search sees it: the table positions of its colours.
struct Fitting {
    std::vector<int> positions;  // sorted
    long weight;
    int extra;  // 1 when the transparent code needs room after its colours
    // The highest code an image needs is its largest position, plus one if it has a transparent
    // code. Colours up to position 3 fit 2 bits, but with transparency code 4 is needed, which
    // takes 3. The positions must not be empty.
    long cost() const { return weight * codeSizeFor(positions.back() + extra); }
};

}  // namespace

std::vector<uint32_t> mostNeededColours(const std::vector<ColourNeed>& images) {
    std::map<uint32_t, long> uses;
    for (const ColourNeed& image : images) {
        for (uint32_t colour : image.colours)
            ++uses[colour];
    }
    std::vector<std::pair<long, uint32_t>> byUse;
    // Counts are negated so that an ascending sort puts the most used first: 5 and 3 uses become
    // -5 and -3. Equal counts fall back to the colour value, which keeps the order repeatable.
    for (const auto& [colour, count] : uses)
        byUse.emplace_back(-count, colour);
    std::sort(byUse.begin(), byUse.end());
    if (byUse.size() > TABLE_SIZE)
        byUse.resize(TABLE_SIZE);
    std::vector<uint32_t> order;
    for (const auto& entry : byUse)
        order.push_back(entry.second);
    return order;
}

std::vector<uint32_t> orderForShortCodes(const std::vector<ColourNeed>& images,
                                         std::vector<uint32_t> order) {
    std::map<uint32_t, int> position;
    for (size_t p = 0; p < order.size(); ++p)
        position[order[p]] = static_cast<int>(p);

    // The images whose colours are all in the table, and which of them use each position.
    std::vector<Fitting> fitting;
    for (const ColourNeed& image : images) {
        // A weight of at least 1 lets an image without changed pixels still count a little.
        Fitting fit{{}, std::max(image.weight, 1L), image.transparent ? 1 : 0};
        bool fits = !image.colours.empty();
        for (uint32_t colour : image.colours) {
            const auto found = position.find(colour);
            if (found == position.end()) {
                fits = false;
                break;
            }
            fit.positions.push_back(found->second);
        }
        // An image with no colours, or with one outside the table, has no part in the search.
        if (!fits)
            continue;
        std::sort(fit.positions.begin(), fit.positions.end());
        fitting.push_back(std::move(fit));
    }
    const int size = static_cast<int>(order.size());
    std::vector<std::vector<size_t>> usersOf(static_cast<size_t>(size));
    for (size_t i = 0; i < fitting.size(); ++i) {
        for (int p : fitting[i].positions)
            usersOf[static_cast<size_t>(p)].push_back(i);
    }

    // Code sizes change only where a colour crosses a power of two: try
    // swapping a colour below each boundary with one above it, keeping swaps
    // that lower the total.
    auto swapGain = [&](int low, int high) {
        long gain = 0;
        for (size_t i : usersOf[static_cast<size_t>(low)]) {
            const Fitting& fit = fitting[i];
            if (std::binary_search(fit.positions.begin(), fit.positions.end(), high))
                continue;
            // These images trade a low position for a high one, so they can only lose, or stay
            // even if their largest position is already higher.
            const int largest = std::max(fit.positions.back(), high);
            gain += fit.cost() - fit.weight * codeSizeFor(largest + fit.extra);
        }
        for (size_t i : usersOf[static_cast<size_t>(high)]) {
            const Fitting& fit = fitting[i];
            // Moving a colour down helps only an image whose largest position it is; otherwise a
            // higher one still sets the code size.
            if (fit.positions.back() != high ||
                std::binary_search(fit.positions.begin(), fit.positions.end(), low)) {
                continue;
            }
            // Positions 1, 2 and 9 with low = 3 leave 3 as the largest: 4-bit codes become 2-bit
            // ones, and a weight of 10 gains 20.
            const int next = fit.positions.size() > 1 ? fit.positions[fit.positions.size() - 2] : 0;
            gain += fit.cost() - fit.weight * codeSizeFor(std::max(next, low) + fit.extra);
        }
        return gain;
    };
    auto applySwap = [&](int low, int high) {
        std::swap(order[static_cast<size_t>(low)], order[static_cast<size_t>(high)]);
        std::vector<size_t>& lowUsers = usersOf[static_cast<size_t>(low)];
        std::vector<size_t>& highUsers = usersOf[static_cast<size_t>(high)];
        // The -1 holds the place of the low position while the high one is rewritten. Without it
        // an image using both, say 2 and 9, would become 9 and 9, then 2 and 2.
        for (size_t i : lowUsers) {
            for (int& p : fitting[i].positions)
                p = p == low ? -1 : p;
        }
        for (size_t i : highUsers) {
            for (int& p : fitting[i].positions)
                p = p == high ? low : p;
        }
        for (size_t i : lowUsers) {
            for (int& p : fitting[i].positions)
                p = p == -1 ? high : p;
        }
        // Sorted again, since the largest position is read from the back and the lookups are
        // binary searches.
        for (size_t i : lowUsers)
            std::sort(fitting[i].positions.begin(), fitting[i].positions.end());
        for (size_t i : highUsers)
            std::sort(fitting[i].positions.begin(), fitting[i].positions.end());
        // The lists are indexed by position, so they change places along with the colours.
        std::swap(lowUsers, highUsers);
    };
    // The most that bringing the colour at `high` below a boundary can save:
    // what the images whose largest position it is would save with it at 0.
    // Most colours can save nothing, which spares weighing their swaps.
    std::vector<long> mostSaved(static_cast<size_t>(size), 0);
    auto weighSavings = [&](int boundary) {
        for (int high = boundary; high < size; ++high) {
            long saved = 0;
            for (size_t i : usersOf[static_cast<size_t>(high)]) {
                const Fitting& fit = fitting[i];
                if (fit.positions.back() != high)
                    continue;
                const int next =
                    fit.positions.size() > 1 ? fit.positions[fit.positions.size() - 2] : 0;
                saved += fit.cost() - fit.weight * codeSizeFor(next + fit.extra);
            }
            mostSaved[static_cast<size_t>(high)] = saved;
        }
    };
    for (int pass = 0; pass < PASSES; ++pass) {
        bool improved = false;
        // Boundaries run 4, 8, 16 and so on while below the table's size: a full table of 256 ends
        // with 128.
        for (int boundary = 4; boundary < size; boundary *= 2) {
            weighSavings(boundary);
            for (int low = 0; low < boundary; ++low) {
                int best = -1;
                long bestGain = 0;
                for (int high = boundary; high < size; ++high) {
                    // The saving is an upper limit, as the real swap puts the colour at `low`, not
                    // 0, and may lengthen other images. A limit no better than the best gain so
                    // far cannot win.
                    if (mostSaved[static_cast<size_t>(high)] <= bestGain)
                        continue;
                    const long gain = swapGain(low, high);
                    if (gain > bestGain) {
                        bestGain = gain;
                        best = high;
                    }
                }
                if (best >= 0) {
                    applySwap(low, best);
                    // The swap has changed the largest positions, so the old limits could wrongly
                    // rule out a good swap for the next `low`.
                    weighSavings(boundary);
                    improved = true;
                }
            }
        }
        // A pass without a swap leaves everything as it was, so another would find nothing either.
        if (!improved)
            break;
    }
    return order;
}

}  // namespace render
