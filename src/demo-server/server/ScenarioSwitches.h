#pragma once
// The failures, notices and variations the demo server can be told to
// answer with, so that each case the client must handle can be shown and
// tested. Set from the command line, or by a test on a running server
// (DemoServer::setScenario).

#include <cstdint>
#include <string>

namespace tonvel {

struct ScenarioSwitches {
  // Every ordering request is answered with UpdateRequired and GetUpdate
  // serves an installer; with updateEmpty its stream is empty.
  bool updateRequired = false;
  bool updateEmpty = false;
  // Every ordering request is answered with InvalidSession.
  bool invalidSession = false;
  // Every ordering request fails with an exception that carries the
  // invalid-login marker.
  bool invalidLogin = false;
  // Successful answers become SuccessNotify with this text.
  std::string successNotify;
  // Every ordering request fails with an exception of this text.
  std::string serverException;
  // The login answer says the server runs in test mode.
  bool testMode = false;
  // System message of the login answer: level 1 information, 2 warning,
  // 3 error; none while the text is empty.
  std::int32_t systemMessageLevel = 0;
  std::string systemMessage;
  // The login answer carries an overdue notice.
  bool overdue = false;
  // Each request waits this long before it is answered.
  std::int32_t delayMs = 0;
  // The first connections (this many) are closed without an answer.
  std::int32_t dropConnections = 0;
  // SaveOrder answers an empty document number (ZakDocID); the order is
  // still numbered and stored, and the client names it by its record id.
  bool emptyDocNumber = false;
  // Every customer logs in with the database export right, whatever else
  // its account allows.
  bool exportForAll = false;
  // The first `loseAnswers` successful calls of `loseAnswerMethod` (for
  // example "SaveOrder") are carried out (an order is stored) and then the
  // connection is closed without the answer.
  std::string loseAnswerMethod;
  std::int32_t loseAnswers = 0;
  // Every request of this method (GetData, UpdateOrder ...) fails with a
  // server exception; the others are answered as usual.
  std::string failRequest;

  // Upper bounds of the numeric switches and texts.
  static constexpr std::int32_t MaxDelayMs = 60000;
  static constexpr std::int32_t MaxDropConnections = 1000;
  static constexpr std::size_t MaxTextLength = 2000;
};

} // namespace tonvel
