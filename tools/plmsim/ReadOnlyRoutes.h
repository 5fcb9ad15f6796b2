#pragma once

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;

// The routes that read materials, documents, their trees, references, saved
// searches and the results of submissions from the recorded replies, without
// changing anything on the server.
void addReadOnlyRoutes(PlmServer& server, const FixtureStore& fixtures);

} // namespace kelto::plmsim
