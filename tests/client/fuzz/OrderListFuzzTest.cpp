// The order-list answer's fuzz target run for a fixed number of mutated
// answers with a fixed seed, so every build (the sanitizer build included)
// checks that no answer crashes the client's reading of it, leaks or reads
// out of bounds.

#include "OrderListFuzzTarget.h"

#include "remote/codec/MessageWriter.h"
#include "support/ByteMutation.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tonvel {
namespace {

// A list of orders as the server sends it: a data set of its rows.
Bytes OrderRows() {
  TCustomMemTable t;
  t.CreateField(ftLargeint, "RID");
  t.CreateField(ftInteger, "Type");
  t.CreateField(ftString, "DocID", 20);
  t.CreateField(ftDateTime, "DocDate");
  t.CreateField(ftCurrency, "Price");
  t.CreateField(ftString, "OrderRef", 60);
  t.Open();
  for (int i = 1; i <= 5; ++i) {
    t.Append();
    t.FieldByName("RID").SetAsLargeInt(900000000000LL + i);
    t.FieldByName("Type").SetAsInteger(1);
    t.FieldByName("DocID").SetAsString("2026/000" + std::to_string(i));
    t.FieldByName("DocDate").SetAsDateTime(DateTime::fromDays(46100 + i));
    t.FieldByName("Price").SetAsCurrency(Currency::parse("37.4853"));
    t.FieldByName("OrderRef").SetAsString("ERP 471" + std::to_string(i));
    t.Post();
  }
  return t.SaveToBytes();
}

// Inputs of the target: the steering byte, then a data set or an answer.
std::vector<Bytes> Seeds() {
  const Bytes rows = OrderRows();
  const auto input = [](uint8_t steer, const Bytes& rest) {
    Bytes b{steer};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
  };
  return {input(1, rows), input(3, rows), input(0, fuzz::OrderListAnswer(rows)),
          input(0, fuzz::OrderListAnswer(rows, true)),
          input(0, MessageWriter::exception(fuzz::OrderListClientId(), "Exception", "Chyba serveru"))};
}

TEST(OrderListFuzz, MutatedAnswersAreReadOrRefused) {
  constexpr int Iterations = 20000;
  std::mt19937 rng(20261214);
  const auto seeds = Seeds();
  for (int i = 0; i < Iterations; ++i) {
    Bytes input = seeds[rng() % seeds.size()];
    test::MutateBytes(input, rng);
    fuzz::ReadAnyOrderListAnswer(input.data(), input.size());
  }
}

TEST(OrderListFuzz, TheSeedAnswerIsReadWhole) {
  const Bytes answer = fuzz::OrderListAnswer(OrderRows());
  FunctionTransport transport(FunctionTransport::Post([&answer](const Bytes&) { return answer; }));
  TB2BService_Proxy proxy(transport, fuzz::OrderListClientId());
  Struct<tvRTGetDocListRequest> request;
  Struct<tvRTGetDocListResponse> response;
  ASSERT_EQ(proxy.GetDocList(request, response)->ResultType, tvResultType_Success);
  TCustomMemTable list;
  list.LoadFromBytes(response->DocListDataSet->DataSetStream, TDataSource::dsOutside);
  EXPECT_EQ(list.RecordCount(), 5);
}

} // namespace
} // namespace tonvel
