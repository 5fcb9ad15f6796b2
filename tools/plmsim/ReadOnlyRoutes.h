#pragma once

namespace kelto::plmsim {

class BomTrees;
class EbomLinks;
class FixtureStore;
class PlmServer;
class RecordStore;

// The routes that read materials and documents from the record store, and
// references, saved searches and new-document defaults from the recorded
// replies, without changing anything on the server; the direct EBOM links of
// a material come from `links`, the whole trees from `trees`.
void addReadOnlyRoutes(PlmServer& server, const FixtureStore& fixtures, const RecordStore& records,
                       const EbomLinks& links, const BomTrees& trees);

} // namespace kelto::plmsim
