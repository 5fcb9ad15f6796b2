#pragma once

namespace kelto::plmsim {

class EbomLinks;
class FixtureStore;
class PlmServer;
class RecordStore;

// The routes that read materials and documents from the record store, and
// their trees, references, saved searches and the results of submissions from
// the recorded replies, without changing anything on the server; the direct
// EBOM links of a material come from `links`.
void addReadOnlyRoutes(PlmServer& server, const FixtureStore& fixtures, const RecordStore& records,
                       const EbomLinks& links);

} // namespace kelto::plmsim
