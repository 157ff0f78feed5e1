'use strict';
// A fault of the match's set-up (an option the engine does not declare, a start position it
// cannot be given): the run stops before it plays, since every game would measure the wrong thing.
class ConfigError extends Error {}

module.exports = { ConfigError };
