-- The Ardour side of the real-host test, for Ardour's headless Lua session tool (ardour7-lua):
--   ardour7-lua session.lua TAKE RESULTS SESSION_DIR UNIQUE_ID RATE BLOCK SPEED
-- On the dummy audio backend (SPEED is one of its drivers, "10x Speed" for instance) it makes a
-- session with one mono audio track holding the take player, the plug-in whose VST 2 unique id is
-- UNIQUE_ID and the MIDI recorder, in that order; plays TAKE (a mono 32-bit float WAV file) through
-- them as the transport rolls; and writes to RESULTS, one tab-separated record a line, what Ardour
-- showed of the plug-in and every MIDI event the recorder received. The last line is "done".

local take_path, results_path, session_dir = arg[1], arg[2], arg[3]
local unique_id, rate, block, speed = arg[4], tonumber (arg[5]), tonumber (arg[6]), arg[7]
local kTailSeconds = 1    -- played after the take, so that its last note-off is due inside the run
local kWaitSeconds = 300  -- for the whole take, at any speed the machine manages

local results = assert (io.open (results_path, "w"))

local function record (...)
	results:write (table.concat ({...}, "\t"), "\n")
	results:flush ()
end

-- The samples of a mono 32-bit float WAV file, as the file's bytes and where they start.
local function read_take (path)
	local file = assert (io.open (path, "rb"))
	local bytes = file:read ("a")
	file:close ()
	assert (bytes:sub (1, 4) == "RIFF" and bytes:sub (9, 12) == "WAVE", path .. " is not a WAV file")
	local at = 13
	local format_ok = false
	while at + 8 <= #bytes do
		local id, size = string.unpack ("<c4I4", bytes, at)
		if id == "fmt " then
			local format, channels, _, _, _, bits = string.unpack ("<I2I2I4I4I2I2", bytes, at + 8)
			format_ok = format == 3 and channels == 1 and bits == 32
		elseif id == "data" then
			assert (format_ok, path .. " is not mono 32-bit float")
			return bytes, at + 8, size // 4
		end
		at = at + 8 + size + size % 2
	end
	error (path .. " has no data")
end

local function wait_until (holds, what)
	for _ = 1, kWaitSeconds * 20 do
		if holds () then
			return
		end
		sleep (0.05)
	end
	error ("timed out waiting for " .. what)
end

local function find_plugin (id)
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == ARDOUR.PluginType.LXVST and info.unique_id == id then
			return info
		end
	end
	error ("Ardour lists no Linux VST with the unique id " .. id)
end

local function start_engine ()
	local backend = assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
	backend:set_driver (speed)
	backend:set_device_name ("Silence")
	backend:set_sample_rate (rate)
	backend:set_buffer_size (block)
	assert (AudioEngine:start (false) == 0, "the audio engine did not start")
end

-- Hands the take to the player before it runs: its length, then its samples.
local function load_take (player, bytes, first, length)
	local shmem = player:to_insert ():plugin (0):to_luaproc ():shmem ()
	shmem:allocate (1 + length)
	shmem:clear ()
	local samples = shmem:to_float (1):array ()
	for i = 1, length do
		samples[i] = string.unpack ("<f", bytes, first + 4 * (i - 1))
	end
	shmem:atomic_set_int (0, length)
end

local function record_processors (track)
	local i = 0
	while true do
		local processor = track:nth_processor (i)
		if processor:isnil () then
			return
		end
		record ("processor", i, processor:display_name ())
		i = i + 1
	end
end

local function record_parameter_names (insert)
	local plugin = insert:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		local _, values = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
		record ("parameter", i, values[2].label)
	end
end

local function record_events (recorder)
	local shmem = recorder:to_insert ():plugin (0):to_luaproc ():shmem ()
	local count = shmem:atomic_get_int (0)
	local store = shmem:to_int (2):array ()
	record ("events", count)
	for i = 0, count - 1 do
		local at = i * 5
		record ("event", store[at + 1], store[at + 2], store[at + 3], store[at + 4], store[at + 5])
	end
end

start_engine ()
local session = assert (create_session (session_dir, "vorix", rate), "no session")
local track = session:new_audio_track (1, 2, nil, 1, "trigger", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, false):front ()
local info = find_plugin (unique_id)
record ("plugin", info.name, info.creator)

local bytes, first, length = read_take (take_path)
local player = ARDOUR.LuaAPI.new_luaproc (session, "Vorix Take Player")
local trigger = ARDOUR.LuaAPI.new_plugin (session, info.unique_id, ARDOUR.PluginType.LXVST, "")
local recorder = ARDOUR.LuaAPI.new_luaproc (session, "Vorix MIDI Recorder")
assert (not player:isnil () and not trigger:isnil () and not recorder:isnil (), "a processor is missing")
load_take (player, bytes, first, length)
bytes = nil
-- Each goes in before the one added last, the recorder first: Ardour 7.3 reads past its MIDI buffers
-- (and crashes, now and then) while a plug-in's MIDI output has no MIDI input after it on the track.
for _, processor in ipairs ({recorder, trigger, player}) do
	assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "a processor was refused")
end
record_processors (track)
record_parameter_names (trigger)

local from_ui = ARDOUR.TransportRequestSource.TRS_UI
session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, from_ui)
wait_until (function ()
	return session:transport_sample () == 0 and not session:transport_rolling ()
end, "the locate")
session:request_roll (from_ui)
local last = length + kTailSeconds * rate
wait_until (function () return session:transport_sample () >= last end, "the take to play")
-- Ardour ends the notes still sounding when the transport stops; those are its own, not the plug-in's.
recorder:to_insert ():plugin (0):to_luaproc ():shmem ():atomic_set_int (1, 0)
ARDOUR.LuaAPI.wait_for_process_callback (2, 5000)
record ("played", session:transport_sample (), length)
session:request_stop (false, false, from_ui)
wait_until (function () return not session:transport_rolling () end, "the transport to stop")
record_events (recorder)
record ("done")
results:close ()
close_session ()
