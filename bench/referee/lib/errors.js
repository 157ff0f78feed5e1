'use strict';
// A fault of the match's set-up (an option the engine does not declare, a start position it
// cannot be given): the run stops before it plays, since every game would measure the wrong thing.
class ConfigError extends Error {}

// An engine that failed the protocol: it ended, or did not answer in time. It loses the game.
class EngineError extends Error {}

module.exports = { ConfigError, EngineError };
