#pragma once

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;

// Server jobs: the classification-tree jobs of both services and their poll paths.
void addJobRoutes(PlmServer& server, const FixtureStore& fixtures);

} // namespace kelto::plmsim
