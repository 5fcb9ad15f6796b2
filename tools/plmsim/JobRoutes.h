#pragma once
#include <string>

namespace kelto::plmsim {

class FixtureStore;
class JobTable;
class PlmServer;
struct Exchange;

// Answers a job's start request ({"isSyn", "sessionId", ...}) of a service
// ("psdm" or "gds"): with `finalReply` at once when "isSyn" is true, else by
// entering the job into the table, to be polled.
void startJob(Exchange& exchange, JobTable& jobs, const std::string& service, const std::string& finalReply);

// Server jobs: the classification-tree jobs of both services and their poll paths.
void addJobRoutes(PlmServer& server, const FixtureStore& fixtures);

} // namespace kelto::plmsim
