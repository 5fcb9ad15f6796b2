#pragma once

namespace kelto::plmsim {

class FixtureStore;
class PlmServer;
class RecordStore;

// The routes that read materials and documents from the record store, and
// their trees, references, saved searches and the results of submissions from
// the recorded replies, without changing anything on the server.
void addReadOnlyRoutes(PlmServer& server, const FixtureStore& fixtures, const RecordStore& records);

} // namespace kelto::plmsim
