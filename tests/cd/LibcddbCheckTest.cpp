// The fake server checked once against an independent client, libcddb: if libcddb reads its
// sites, query and read answers as it reads those of real servers, the fake speaks the protocol
// the way they do, and the client tests against it mean something. libcddb's own requests also
// show that the fake reads requests of another client.
#include <cddb/cddb.h>
#include <gtest/gtest.h>

#include <string>

#include "cd/FakeCddbServer.h"

namespace sonarium::test {
namespace {

struct LibcddbConnection {
  cddb_conn_t* conn = nullptr;
  explicit LibcddbConnection(uint16_t port) {
    cddb_log_set_level(CDDB_LOG_CRITICAL);
    conn = cddb_new();
    cddb_http_enable(conn);
    cddb_set_server_name(conn, "127.0.0.1");
    cddb_set_server_port(conn, port);
    cddb_set_http_path_query(conn, "/~cddb/cddb.cgi");
    cddb_set_email_address(conn, "jane@example.org");
    cddb_set_timeout(conn, 5);
    cddb_cache_disable(conn);
  }
  ~LibcddbConnection() { cddb_destroy(conn); }
};

cddb_disc_t* Disc(std::initializer_list<int> offsets, unsigned seconds) {
  cddb_disc_t* disc = cddb_disc_new();
  for (int offset : offsets) {
    cddb_track_t* track = cddb_track_new();
    cddb_track_set_frame_offset(track, offset);
    cddb_disc_add_track(disc, track);
  }
  cddb_disc_set_length(disc, seconds);
  cddb_disc_calc_discid(disc);
  return disc;
}

FakeCddbServer::Handler Answers(Framing framing) {
  return [framing](const RecordedRequest& request) {
    return FakeReply{{HttpAnswer(200, StandardCddbBody(request), framing)}};
  };
}

TEST(FakeServerAgainstLibcddb, QueryReadAndSitesAreReadAsFromARealServer) {
  for (Framing framing : {Framing::ContentLength, Framing::UntilClose}) {
    FakeCddbServer server(Answers(framing));
    LibcddbConnection libcddb(server.Port());

    cddb_disc_t* disc = Disc({150, 14717, 31910}, 2952);
    EXPECT_EQ(cddb_disc_get_discid(disc), 0x1d0b8603u);
    ASSERT_EQ(cddb_query(libcddb.conn, disc), 1) << cddb_error_str(cddb_errno(libcddb.conn));
    EXPECT_STREQ(cddb_disc_get_category_str(disc), "classical");
    EXPECT_STREQ(cddb_disc_get_artist(disc), "Franske Stemninger");
    EXPECT_STREQ(cddb_disc_get_title(disc), "Con Spirito");
    ASSERT_EQ(cddb_read(libcddb.conn, disc), 1) << cddb_error_str(cddb_errno(libcddb.conn));
    EXPECT_EQ(cddb_disc_get_year(disc), 1981u);
    EXPECT_STREQ(cddb_track_get_title(cddb_disc_get_track(disc, 1)), "Tant que vivray");
    cddb_disc_destroy(disc);

    // Inexact matches: a list that libcddb walks to its "." line.
    cddb_disc_t* kingdom = Disc({150, 9700, 25887, 39297, 53795, 63735, 77517, 94877, 107270,
                                 123552, 135522, 148422, 161197, 174790, 192022, 205545, 218010,
                                 228700, 239590, 255470, 266932, 288750},
                                4048);
    ASSERT_EQ(cddb_query(libcddb.conn, kingdom), 2);
    EXPECT_EQ(cddb_disc_get_discid(kingdom), 0x370fce16u);
    ASSERT_EQ(cddb_query_next(libcddb.conn, kingdom), 1);
    EXPECT_STREQ(cddb_disc_get_category_str(kingdom), "misc");
    cddb_disc_destroy(kingdom);

    ASSERT_EQ(cddb_sites(libcddb.conn), 1) << cddb_error_str(cddb_errno(libcddb.conn));
    int sites = 0;
    for (const cddb_site_t* site = cddb_first_site(libcddb.conn); site != nullptr;
         site = cddb_next_site(libcddb.conn))
      ++sites;
    EXPECT_GE(sites, 2);

    // libcddb's requests went through the fake's request reader.
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 4u);
    // (libcddb writes two separators before the disc length; servers take '+' runs as one blank.)
    EXPECT_EQ(requests[0].Query("cmd"), "cddb+query+1d0b8603+3+150+14717+31910++2952")
        << requests[0].raw;
    EXPECT_EQ(requests[1].Query("cmd"), "cddb+read+classical+1d0b8603") << requests[1].raw;
    EXPECT_EQ(requests[1].Query("proto"), "6");
  }
}

}  // namespace
}  // namespace sonarium::test
