#pragma once
#include "platform/drawkit/db/Database.h"

#include <memory>
#include <string>

// Drawings made to exhaust whoever walks them, far larger than a fuzzer's
// reach, built in memory by the tests and the benchmarks that need them
// (so that no large file lives in the repository). Their model spaces hold
// the marks of one reviewer, so that the markup roads take all of them.
struct Hostile {
    std::unique_ptr<kelto::drawkit::Database> drawing;
    // The last object of a chain the drawing owns, which a walk must reach
    // (null when the drawing has none).
    kelto::drawkit::ObjectId deepest;
    bool deepestGoesWithItsOwner = false;
    // What the model space measures.
    double width = 0;
    double height = 0;
};

// Blocks B1 ... B8000, each with a unit line and a reference to the next
// that lacks its subclass marker: the walker reads no block there, so the
// model space's reference to B1 shows one line.
Hostile chainWithoutSubclassMarkers();
// A line whose extension dictionary starts a chain of 100 000 dictionaries,
// each the only entry of the one before, held by hard or soft owner links.
Hostile ownedDictionaries(bool hardOwner);
// A block of 1 000 arrayed references of 100 x 100 copies each of a unit
// line, and one reference to that block.
Hostile arrays();
// 2 000 dimensions, each showing an anonymous block of its own.
Hostile dimensions();
// Lines in the model space until the drawing's file would hold about
// `megabytes`.
Hostile manyLines(int megabytes);
