ardour {
	["type"]    = "dsp",
	name        = "Vorix MIDI Recorder",
	category    = "Utility",
	license     = "MIT",
	author      = "Vorix Trigger tests",
	description = [[Records every MIDI event that reaches it, at its transport sample, into its shared memory for the session script, and passes everything on.]]
}

-- Shared memory: int 0 counts the events that arrived (also those past the capacity), int 1 is the
-- gate (1: record), then kFields ints per event: transport sample, size, and the first three bytes.
local kCapacity = 16384
local kFields = 5
local kFirst = 2

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 } }
end

function dsp_init (rate)
	local shmem = self:shmem ()
	shmem:allocate (kFirst + kCapacity * kFields)
	shmem:clear ()
	shmem:atomic_set_int (1, 1)
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)
	local shmem = self:shmem ()
	local midi = in_map:get (ARDOUR.DataType ("midi"), 0)
	if midi == ARDOUR.ChanMapping.Invalid or shmem:atomic_get_int (1) == 0 then
		return
	end
	local start = Session:transport_sample ()
	local count = shmem:atomic_get_int (0)
	local store = shmem:to_int (kFirst):array ()
	for _, event in ipairs (bufs:get_midi (midi):table ()) do
		if count < kCapacity then
			local bytes = event:buffer ():array ()
			local size = event:size ()
			local at = count * kFields
			store[at + 1] = start + event:time ()
			store[at + 2] = size
			for i = 1, 3 do
				store[at + 2 + i] = i <= size and bytes[i] or 0
			end
		end
		count = count + 1
	end
	shmem:atomic_set_int (0, count)
end
