// The program's own sound sink element: a GstAudioSink whose every instance
// plays through a PulseAudio connection and main loop of its own (see
// PulsePlaybackStream). A table opens up to 37 graphs, each with its sound;
// with one loop shared by all of them (pulsesink's way) the streams' wake-ups
// starve the loop and new graphs fail to preroll.
//
// When the server cannot be reached while the element prepares, or goes away
// during play, the element carries on as a silent sink that keeps the pace
// of the sound, so the picture plays on and no error is posted; it keeps
// trying to reach the server, and the sound comes back when the server
// does. A server slow to answer is not waited for past a short deadline;
// the sound joins in once the stream is ready.
#pragma once

// Registers the element in this process (once) and returns its factory
// name; null when GStreamer refused the registration. Properties:
// "server" (string, default none: the environment's server);
// "server-volume" (double 0..1, default 1: the stream's level at the
// server, which takes effect at once, unlike a level set on the samples
// before they enter the server's buffer).
const char *ServerAudioSinkFactory();
