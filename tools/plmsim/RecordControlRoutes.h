#pragma once

namespace httplib {
class Server;
}

namespace kelto::plmsim {

class FixtureStore;
class BusinessLocks;
class RecordStore;

// Test control over the stored records, served only with --test-control:
//   POST /plmsim/records/edit  {"kind", "id", "user", "fields": {name: text}}
//       writes the fields as `user` would ("pubts" and the modifier fields move);
//   POST /plmsim/records/lock  {"kind", "id", "user"}
//       hands the record's lock to `user`, whoever held it;
//   GET  /plmsim/records?kind=materials|documents
//       every stored record of the kind.
void addRecordControlRoutes(httplib::Server& http, const FixtureStore& fixtures, RecordStore& store,
                            BusinessLocks& locks);

} // namespace kelto::plmsim
