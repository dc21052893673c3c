ardour {
	["type"]    = "dsp",
	name        = "Vorix Take Player",
	category    = "Utility",
	license     = "MIT",
	author      = "Vorix Trigger tests",
	description = [[Plays the take the session script put into its shared memory: while the transport rolls, sample k of the take at transport sample k; silence otherwise.]]
}

-- Shared memory: int 0 holds the take's length in samples, the floats from kTakeStart the take.
local kTakeStart = 1

function dsp_ioconfig ()
	return { { audio_in = 1, audio_out = 1 } }
end

function dsp_init (rate)
	-- Room for the length alone; the session script allocates the take's room before the player runs.
	self:shmem ():allocate (kTakeStart)
	self:shmem ():clear ()
end

function dsp_run (ins, outs, n_samples)
	local shmem = self:shmem ()
	local length = shmem:atomic_get_int (0)
	local start = Session:transport_sample ()
	local played = 0
	if Session:transport_rolling () and start >= 0 and start < length then
		played = math.min (n_samples, length - start)
		ARDOUR.DSP.copy_vector (outs[1], shmem:to_float (kTakeStart + start), played)
	end
	if played < n_samples then
		ARDOUR.DSP.memset (outs[1]:offset (played), 0, n_samples - played)
	end
end
