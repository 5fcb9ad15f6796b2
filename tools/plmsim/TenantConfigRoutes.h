#pragma once

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;

// The tenant's configuration: permissions, lifecycle rules, attribute maps,
// system parameters, the encrypted file-storage configuration and the UI
// metadata of the bills.
void addTenantConfigRoutes(PlmServer& server, const FixtureStore& fixtures);

} // namespace kelto::plmsim
