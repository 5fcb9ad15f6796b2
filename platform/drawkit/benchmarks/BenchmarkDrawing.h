#pragma once
#include "platform/drawkit/db/Database.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the drawing kit's benchmarks share: the large drawing they work on
// and the runs of ezdxf (an outside DXF library) they are set beside.
namespace kelto::drawkit::bench {

// A drawing of `count` entities on a grid: lines, circles, texts, closed
// polylines and references to a block with a circle and an attribute.
std::unique_ptr<Database> makeDrawing(int count);

// Makes a fresh folder named after `prefix` and the process, and writes the
// drawing of `count` entities into it as "large.dxf"; the drawing's path,
// or empty (the reason printed) when it could not be written.
std::string writeDrawing(int count, const std::string& prefix);

// Reads the drawing and says how long that took; null (the reason printed)
// when it could not be read.
std::unique_ptr<Database> timedRead(const std::string& path, double& seconds);

double secondsSince(std::chrono::steady_clock::time_point start);

// Runs Debian's python3 with the arguments, its standard output into
// `outputPath`; the output, or nullopt when the run failed.
std::optional<std::string> runPython(const std::vector<std::string>& arguments, const std::string& outputPath);

} // namespace kelto::drawkit::bench
