#pragma once

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;

// Health check, login, tenant list, tenant choice and logout.
void addAuthRoutes(PlmServer& server, const FixtureStore& fixtures);

} // namespace kelto::plmsim
